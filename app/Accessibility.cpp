#include "app/Accessibility.h"

#include <QAbstractItemView>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>

namespace {

constexpr char decorationProperty[] = "quorvaneDecoration";

bool isDecoration(const QObject* object) {
    return object && object->property(decorationProperty).toBool();
}

// The program, with the menus it has open among its windows.
class ProgramAccessible : public QAccessibleApplication {
public:
    int childCount() const override {
        return QAccessibleApplication::childCount() + static_cast<int>(openMenus().size());
    }
    QAccessibleInterface* child(int index) const override {
        const int windows = QAccessibleApplication::childCount();
        if (index < windows)
            return QAccessibleApplication::child(index);
        const QList<QMenu*> menus = openMenus();
        return index - windows < menus.size()
                   ? QAccessible::queryAccessibleInterface(menus.at(index - windows))
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const int window = QAccessibleApplication::indexOfChild(child);
        if (window >= 0 || !child)
            return window;
        const int menu =
            static_cast<int>(openMenus().indexOf(qobject_cast<QMenu*>(child->object())));
        return menu < 0 ? -1 : QAccessibleApplication::childCount() + menu;
    }

private:
    static QList<QMenu*> openMenus() {
        QList<QMenu*> menus;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* menu = qobject_cast<QMenu*>(window); menu && menu->isVisible())
                menus << menu;
        }
        return menus;
    }
};

// A frame whose decorations are not among its children.
class FrameAccessible : public QAccessibleWidget {
public:
    explicit FrameAccessible(QWidget* frame) : QAccessibleWidget(frame, QAccessible::Border) {}
    int childCount() const override { return static_cast<int>(shown().size()); }
    QAccessibleInterface* child(int index) const override {
        const QList<QAccessibleInterface*> children = shown();
        return index >= 0 && index < children.size() ? children.at(index) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return static_cast<int>(shown().indexOf(const_cast<QAccessibleInterface*>(child)));
    }

private:
    QList<QAccessibleInterface*> shown() const {
        QList<QAccessibleInterface*> children;
        for (int i = 0; i < QAccessibleWidget::childCount(); ++i) {
            QAccessibleInterface* child = QAccessibleWidget::child(i);
            if (child && !isDecoration(child->object()))
                children << child;
        }
        return children;
    }
};

// A drop-down box named by its purpose, its choice read as its value and as the chosen item of
// its list. (Qt names a box by its choice on Linux, so that "B" is all a screen reader says of
// the size unit.)
class NamedComboAccessible : public QAccessibleWidget {
public:
    explicit NamedComboAccessible(QComboBox* combo)
        : QAccessibleWidget(combo, QAccessible::ComboBox) {
        // The list shows the choice selected also while it is closed, where it is read.
        const auto selectChoice = [combo] {
            const QModelIndex choice = combo->model()->index(combo->currentIndex(), 0);
            combo->view()->selectionModel()->setCurrentIndex(choice,
                                                             QItemSelectionModel::ClearAndSelect);
        };
        selectChoice();
        QObject::connect(combo, &QComboBox::currentIndexChanged, combo, selectChoice);
    }

    QString text(QAccessible::Text what) const override {
        // A box not named yet is known by its choice, as Qt has it.
        if (what == QAccessible::Value ||
            (what == QAccessible::Name && combo()->accessibleName().isEmpty()))
            return combo()->currentText();
        return QAccessibleWidget::text(what);
    }
    // The list of choices, and the field to type in where the box has one.
    int childCount() const override { return combo()->lineEdit() ? 2 : 1; }
    QAccessibleInterface* child(int index) const override {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(combo()->view());
        return index == 1 && combo()->lineEdit()
                   ? QAccessible::queryAccessibleInterface(combo()->lineEdit())
                   : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!child)
            return -1;
        if (child->object() == combo()->view())
            return 0;
        return child->object() && child->object() == combo()->lineEdit() ? 1 : -1;
    }
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction())
            combo()->showPopup();
    }

private:
    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* programAccessibles(const QString& className, QObject* object) {
    if (object == qApp)
        return new ProgramAccessible;
    // A frame is asked for its children when read, so decorations marked after it was made
    // are left out too.
    if (className == QLatin1String("QFrame"))
        return new FrameAccessible(static_cast<QWidget*>(object));
    // Asked for as soon as a box is made, before it is named.
    if (auto* combo = qobject_cast<QComboBox*>(object))
        return new NamedComboAccessible(combo);
    return nullptr;
}

} // namespace

void ExposeToScreenReaders() {
    QAccessible::installFactory(programAccessibles);
}

void MarkAsDecoration(QWidget* widget) {
    widget->setProperty(decorationProperty, true);
}
