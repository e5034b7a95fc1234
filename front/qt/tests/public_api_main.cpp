#include <QApplication>
#include <QTest>

#include <lookupfield/qt/LookupField>

#include "public_api_test.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Written for the example form's tables, which are in Windows-1252
    // (languages.db); the fields in UTF-8 have a test of their own.
    lookupfield::qt::LookupField::setCharacterSet(lookupfield::qt::LookupField::CharacterSet::Windows1252);
    PublicApiTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
