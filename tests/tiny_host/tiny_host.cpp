// The smallest host: a form with one lookup entry on the stand-in runtime,
// linked against the installed library. Types "S" and checks the completion.
#include <algorithm>
#include <cstdio>

#include "exports/lookup.h"
#include "standin/window/host_model.h"
#include "standin/keyed/keyed_file.h"

int main() {
    KeyedFile people("people");
    const size_t name = people.addField("name", BoundValue::makeString(10));
    FileKey* byName = people.addKey("byname", name, true);
    for (const char* value : {"ADAMS", "SMITH", "TAYLOR"}) {
        people.field(name).assignText(value);
        people.appendBuffer();
    }
    people.clearBuffer();
    BoundValue entered = BoundValue::makeString(10);

    standin::Host& host = standin::host();
    standin::Control& entry = host.addEntry(1, &entered);
    entry.onEvent = [&](int32_t, int32_t) {
        LOOKUPFIELD(&entered, &people.field(name), nullptr, &people, byName, nullptr, nullptr, 0, nullptr, nullptr);
    };
    host.moveFocus(1);
    host.settle();
    host.typeByte('s');
    host.settle();

    const standin::Control& shown = *host.control(1);
    std::printf("version %s, text \"%s\", selection %lld..%lld\n", LookupVersion(), shown.screen.c_str(),
                static_cast<long long>(shown.selStart), static_cast<long long>(shown.selEnd));
    // Loading the library registered it with the runtime.
    const auto& modules = standin::registeredModules();
    const bool registered = std::find(modules.begin(), modules.end(), "lookup") != modules.end();
    const bool ok = registered && shown.screen == "SMITH" && shown.selStart == 2 && shown.selEnd == 5;
    return ok ? 0 : 1;
}
