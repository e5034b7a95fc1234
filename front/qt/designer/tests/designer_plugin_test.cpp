// The Designer plug-in as Designer loads it: a plug-in whose instance is a
// custom widget interface for LookupLineEdit, whose widget box entry parses
// and names the class, whose include line is the public header's, and
// whose widget is a LookupLineEdit with its properties.
#include <QApplication>
#include <QDomDocument>
#include <QPluginLoader>
#include <QTest>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>
#include <lookupfield/qt/LookupLineEdit>
#include <memory>

class DesignerPluginTest : public QObject {
    Q_OBJECT

  private slots:
    void loadsAsDesignerLoadsIt() {
        QPluginLoader loader(QStringLiteral(DESIGNER_PLUGIN));
        QObject* instance = loader.instance();
        QVERIFY2(instance != nullptr, qPrintable(loader.errorString()));
        auto* widget = qobject_cast<QDesignerCustomWidgetInterface*>(instance);
        QVERIFY(widget != nullptr);
        QCOMPARE(widget->name(), QStringLiteral("lookupfield::qt::LookupLineEdit"));
        QCOMPARE(widget->includeFile(), QStringLiteral("lookupfield/qt/LookupLineEdit"));
        QVERIFY(!widget->isContainer());
        QDomDocument dom;
        QVERIFY(dom.setContent(widget->domXml()));
        QCOMPARE(dom.documentElement().firstChildElement("widget").attribute("class"), widget->name());

        QWidget parent;
        std::unique_ptr<QWidget> made(widget->createWidget(&parent));
        auto* edit = qobject_cast<lookupfield::qt::LookupLineEdit*>(made.get());
        QVERIFY(edit != nullptr);
        // Drawn in a form, it opens no data.
        QVERIFY(!edit->isValid());
        for (const char* property : {"store", "table", "relatedField", "key", "strict", "missSound", "buttonMode"}) {
            QVERIFY2(edit->metaObject()->indexOfProperty(property) >= 0, property);
        }
        made.reset();
    }
};

QTEST_MAIN(DesignerPluginTest)
#include "designer_plugin_test.moc"
