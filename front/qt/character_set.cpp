// The character set of the process's lookup fields: UTF-8 unless the
// application chose Windows-1252 before its first field, fixed once one
// opens its records (the runtime holds one set a process, and a table
// records the set it was made in).
#include <lookupfield/qt/LookupField>

#include "front/qt/data_file.h"

namespace lookupfield::qt {
namespace {

struct ChosenSet {
    LookupField::CharacterSet set = LookupField::CharacterSet::Utf8;
    bool fixed = false;
};

ChosenSet& chosen() {
    static ChosenSet chosenSet;
    return chosenSet;
}

}  // namespace

bool LookupField::setCharacterSet(CharacterSet set) {
    if (chosen().fixed) return set == chosen().set;
    chosen().set = set;
    return true;
}

LookupField::CharacterSet LookupField::characterSet() { return chosen().set; }

namespace detail {

standin::Charset chosenCharset() {
    return chosen().set == LookupField::CharacterSet::Utf8 ? standin::Charset::Utf8 : standin::Charset::Windows1252;
}

void fixCharacterSet() {
    if (chosen().fixed) return;
    chosen().fixed = true;
    standin::setProcessCharset(chosenCharset());
}

}  // namespace detail
}  // namespace lookupfield::qt
