#include "app/Accessibility.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QMenu>

namespace {

constexpr char decorationProperty[] = "quorvaneDecoration";
constexpr char purposeProperty[] = "quorvaneNamedByPurpose";
// The value last told for a choice box, so that a change tells what it replaced.
constexpr char toldValueProperty[] = "quorvaneToldValue";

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

// A choice box named by its purpose, whose value is its text. Its list opens with the usual
// action.
class ChoiceAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit ChoiceAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::TextInterface ? static_cast<QAccessibleTextInterface*>(this)
                                                  : QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name    ? box()->accessibleName()
               : kind == QAccessible::Value ? box()->currentText()
                                            : QAccessibleWidget::text(kind);
    }
    QStringList actionNames() const override {
        return QAccessibleWidget::actionNames() << showMenuAction();
    }
    void doAction(const QString& action) override {
        if (action == showMenuAction())
            box()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }

    // The value as text, read only.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int start, int end) const override {
        return box()->currentText().mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(box()->currentText().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int, int* start, int* end) const override {
        *start = *end = 0;
        return {};
    }

private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* programAccessibles(const QString& className, QObject* object) {
    if (object == qApp)
        return new ProgramAccessible;
    // A frame is asked for its children when read, so decorations marked after it was made
    // are left out too.
    if (className == QLatin1String("QFrame"))
        return new FrameAccessible(static_cast<QWidget*>(object));
    if (className == QLatin1String("QComboBox") && object->property(purposeProperty).toBool())
        return new ChoiceAccessible(static_cast<QComboBox*>(object));
    return nullptr;
}

} // namespace

void ExposeToScreenReaders() {
    QAccessible::installFactory(programAccessibles);
}

void MarkAsDecoration(QWidget* widget) {
    widget->setProperty(decorationProperty, true);
}

void NameByPurpose(QComboBox* box, const QString& purpose) {
    box->setAccessibleName(purpose);
    box->setProperty(purposeProperty, true);
    // With a screen reader listening, Qt has read the box as it was being made: read it again.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(box);
    if (made && !dynamic_cast<ChoiceAccessible*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
    box->setProperty(toldValueProperty, box->currentText());
    QObject::connect(box, &QComboBox::currentTextChanged, box, [box](const QString& now) {
        const QString before = box->property(toldValueProperty).toString();
        box->setProperty(toldValueProperty, now);
        QAccessibleTextUpdateEvent told(box, 0, before, now);
        QAccessible::updateAccessibility(&told);
    });
}
