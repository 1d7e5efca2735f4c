#include "app/Accessibility.h"

#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QFrame>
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

QAccessibleInterface* programAccessibles(const QString& className, QObject* object) {
    if (object == qApp)
        return new ProgramAccessible;
    // A frame is asked for its children when read, so decorations marked after it was made
    // are left out too.
    if (className == QLatin1String("QFrame"))
        return new FrameAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

void ExposeToScreenReaders() {
    QAccessible::installFactory(programAccessibles);
}

void MarkAsDecoration(QWidget* widget) {
    widget->setProperty(decorationProperty, true);
}
