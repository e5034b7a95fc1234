#include "lookup_line_edit_plugin.h"

#include <QIcon>
#include <lookupfield/qt/LookupLineEdit>

LookupLineEditPlugin::LookupLineEditPlugin(QObject* parent) : QObject(parent) {}

QString LookupLineEditPlugin::name() const { return QStringLiteral("lookupfield::qt::LookupLineEdit"); }
QString LookupLineEditPlugin::group() const { return QStringLiteral("Input Widgets"); }
QString LookupLineEditPlugin::toolTip() const {
    return QStringLiteral("A line edit that completes from a keyed table as you type");
}
QString LookupLineEditPlugin::whatsThis() const {
    return QStringLiteral("A type-ahead lookup field: set store (sqlite:PATH or postgres:CONNINFO) and table; "
                          "relatedField names the field shown beside it.");
}
QString LookupLineEditPlugin::includeFile() const { return QStringLiteral("lookupfield/qt/LookupLineEdit"); }
QIcon LookupLineEditPlugin::icon() const { return {}; }
bool LookupLineEditPlugin::isContainer() const { return false; }

// In Designer the widget shows its properties only: with no data it makes
// no field, so a form being drawn opens no database.
QWidget* LookupLineEditPlugin::createWidget(QWidget* parent) { return new lookupfield::qt::LookupLineEdit(parent); }

bool LookupLineEditPlugin::isInitialized() const { return initialized_; }
void LookupLineEditPlugin::initialize(QDesignerFormEditorInterface*) { initialized_ = true; }

QString LookupLineEditPlugin::domXml() const {
    return QStringLiteral(
        "<ui language=\"c++\">\n"
        " <widget class=\"lookupfield::qt::LookupLineEdit\" name=\"lookupLineEdit\">\n"
        "  <property name=\"store\"><string notr=\"true\"></string></property>\n"
        "  <property name=\"table\"><string notr=\"true\"></string></property>\n"
        " </widget>\n"
        "</ui>\n");
}
