// The tests of the field as an application sees it: the installed headers
// alone (moc reads this header here, so that no AUTOMOC runs). They build
// in the tree and against an installed package alike.
#pragma once

#include <QObject>

class PublicApiTest : public QObject {
    Q_OBJECT

  private slots:
    // Driven by the application.
    void valueSetByApplication();
    void windowDeletedWhileListOpen();
    void readOnlyLineEdit();
    void recordIdsOfSameText();
    // What the person types stays what they typed.
    void typedBlankThenMore_data();
    void typedBlankThenMore();
    void freeFieldKeepsText_data();
    void freeFieldKeepsText();
    void refusedKeyKeepsRecord();
    void noNulHandedOut();
    // Conventions of Qt's widgets.
    void properties();
    void optionsAtRunTime();
    void textEditedOnlyForThePerson();
    void relatedFieldInALabel();
    void selectingAndCuttingKeys();
    void contextMenu();
    void maxLength();
    void pickRequestFromPrefix();
    // LookupLineEdit.
    void lineEditFromDesignerForm();
    void lineEditInCode();
};
