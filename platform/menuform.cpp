/*
 * Reads a menu form in two passes: Reader turns the XML into plain Form records and refuses at the
 * first element it does not know, then MenuForm::read builds the widgets from those records.
 * Menus, actions and the bar refer to one another by object name, so names are looked up only
 * after the whole document has been parsed. Menus and actions are children of the bar, which a
 * unique_ptr holds, so a refusal halfway frees what was built.
 */
#include "platform/menuform.h"

#include <QAction>
#include <QHash>
#include <QIODevice>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QXmlStreamReader>
#include <utility>
#include <vector>

namespace {

// One <property> with a plain <string>: its name, whether it is one of the class's own
// (stdset), its text.
struct Property {
    QString name;
    bool own = true;
    QString text;
};

struct MenuPart {
    QString name;
    std::vector<Property> properties;
    QStringList items;  // action names, "separator"
};

struct ActionPart {
    QString name;
    std::vector<Property> properties;
};

struct Form {
    QString barName;
    std::vector<MenuPart> menus;
    QStringList barItems;  // menu names
    std::vector<ActionPart> actions;
};

// On well-formed input readBar and readItems start on their element's start tag and, when they
// answer true, leave the reader at its end tag; the calling loops need that to go on with the next
// sibling.
class Reader {
public:
    explicit Reader(QIODevice& device) : xml(&device) {}

    // False at anything a menu form of this kind does not hold.
    bool read(Form& form) {
        if (!next("ui")) {
            return false;
        }
        while (xml.readNextStartElement()) {
            const auto name = xml.name();
            if (name == QLatin1String("class")) {
                xml.skipCurrentElement();
            } else if (name == QLatin1String("widget")) {
                if (!readBar(form)) {
                    return false;
                }
            } else if (name == QLatin1String("resources") || name == QLatin1String("connections")) {
                // For an empty element this stops at its end tag, so no skip is needed.
                if (xml.readNextStartElement()) {
                    return false;  // not empty
                }
            } else {
                return false;
            }
        }
        // Malformed XML also ends the loops here, in readBar and in readItems, which then answer
        // true; this is where the error is noticed.
        return !xml.hasError() && !form.barName.isEmpty();
    }

private:
    bool next(const char* element) {
        return xml.readNextStartElement() && xml.name() == QLatin1String(element);
    }

    bool readBar(Form& form) {
        if (xml.attributes().value(QLatin1String("class")) != QLatin1String("QMenuBar") ||
            !form.barName.isEmpty()) {
            return false;
        }
        form.barName = xml.attributes().value(QLatin1String("name")).toString();
        while (xml.readNextStartElement()) {
            const auto name = xml.name();
            if (name == QLatin1String("widget")) {
                if (xml.attributes().value(QLatin1String("class")) != QLatin1String("QMenu")) {
                    return false;
                }
                // The name is taken before readItems moves the reader on and the attributes
                // change.
                MenuPart menu{xml.attributes().value(QLatin1String("name")).toString(), {}, {}};
                if (!readItems(menu.properties, &menu.items)) {
                    return false;
                }
                form.menus.push_back(std::move(menu));
            } else if (name == QLatin1String("addaction")) {
                form.barItems << xml.attributes().value(QLatin1String("name")).toString();
                // Without the skip the next readNextStartElement would stop at this element's own
                // end tag and end the loop early.
                xml.skipCurrentElement();
            } else if (name == QLatin1String("action")) {
                ActionPart action{xml.attributes().value(QLatin1String("name")).toString(), {}};
                // With null for the items, an addaction inside an action is refused.
                if (!readItems(action.properties, nullptr)) {
                    return false;
                }
                form.actions.push_back(std::move(action));
            } else {
                return false;
            }
        }
        return true;
    }

    // The properties and (for a menu) the items of the element being read.
    bool readItems(std::vector<Property>& properties, QStringList* items) {
        while (xml.readNextStartElement()) {
            const auto name = xml.name();
            if (name == QLatin1String("property")) {
                Property p;
                p.name = xml.attributes().value(QLatin1String("name")).toString();
                // A missing stdset counts as the class's own; only "0" marks a dynamic property.
                p.own = xml.attributes().value(QLatin1String("stdset")) != QLatin1String("0");
                if (!next("string") || !xml.attributes().isEmpty()) {
                    return false;  // only plain strings, untranslated notes and all
                }
                p.text = xml.readElementText();
                // readElementText stopped at the string's end tag; this moves on to the property's
                // end tag and refuses a second child.
                if (xml.readNextStartElement()) {
                    return false;
                }
                properties.push_back(std::move(p));
            } else if (name == QLatin1String("addaction") && items) {
                *items << xml.attributes().value(QLatin1String("name")).toString();
                xml.skipCurrentElement();
            } else {
                return false;
            }
        }
        return true;
    }

    QXmlStreamReader xml;
};

}  // namespace

// By the time this answers null the device has been read from, so a caller that loads the same
// device another way has to rewind it first.
std::unique_ptr<QMenuBar> MenuForm::read(QIODevice& device, QWidget* parent) {
    Form form;
    if (!Reader(device).read(form)) {
        return nullptr;
    }
    auto bar = std::make_unique<QMenuBar>(parent);
    bar->setObjectName(form.barName);
    // The actions first, as QUiLoader makes them, each a child of the bar.
    QHash<QString, QAction*> actions;
    for (const ActionPart& part : form.actions) {
        auto* action = new QAction(bar.get());
        action->setObjectName(part.name);
        for (const Property& p : part.properties) {
            if (!p.own) {
                action->setProperty(p.name.toLatin1().constData(), p.text);
            } else if (p.name == QLatin1String("text")) {
                action->setText(p.text);
            } else if (p.name == QLatin1String("shortcut")) {
                action->setShortcut(QKeySequence(p.text));
            } else {
                return nullptr;
            }
        }
        // If two actions share a name, the later one is found by the lookups below.
        actions.insert(part.name, action);
    }
    QHash<QString, QMenu*> menus;
    for (const MenuPart& part : form.menus) {
        auto* menu = new QMenu(bar.get());
        menu->setObjectName(part.name);
        for (const Property& p : part.properties) {
            // Menus take a title only; even a dynamic property, which an action may have, refuses
            // the form.
            if (!p.own || p.name != QLatin1String("title")) {
                return nullptr;
            }
            menu->setTitle(p.text);
        }
        for (const QString& item : part.items) {
            // Tested before the lookup, so an action named "separator" cannot be placed in a menu.
            if (item == QLatin1String("separator")) {
                menu->addSeparator();
            } else if (QAction* action = actions.value(item)) {
                // The bar keeps ownership, so one action may stand in several menus.
                menu->addAction(action);
            } else {
                return nullptr;
            }
        }
        menus.insert(part.name, menu);
    }
    for (const QString& item : form.barItems) {
        // Looked up among the menus only: an action's name here refuses the form.
        QMenu* menu = menus.value(item);
        if (!menu) {
            return nullptr;
        }
        bar->addAction(menu->menuAction());
    }
    return bar;
}
