// The test class (moc reads it here, so that no AUTOMOC runs).
#pragma once

#include <QObject>
#include <QTemporaryDir>

// Declares the tests that Qt Test runs on one object in the order of the slots: initTestCase once
// before them, sameAsRun once for each row that sameAsRun_data adds.
class LookupFieldTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void sameAsRun_data();
    void sameAsRun();
    void twoWindowsAtOnce();
    void fieldDestroyedAndMadeAgain();
    void designerForm();
    void defaultPickList();
    void ownPickList();
    void plainWidgetsAndTabOrder();
    void refusedCharacter();
    void inputMethodAndClipboard();
    void storeUnavailableAndBack();
    void accessibilityEvents();
    void adoptedTable();
    void adoptedPostgresTable();
    void tableOfTheOtherCharset();

  private:
    // Removed with its contents when the test object is destroyed.
    QTemporaryDir folder_;
};
