// Loads the shared object the way a host does: dlopen, entry points found by
// their versioned names, a keystroke driven through them, and the module's
// registration with the runtime on load and its removal on unload.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "exports/lookup.h"
#include "standin/window/host_model.h"
#include "standin/keyed/keyed_file.h"

namespace {

using LookupFieldFn = decltype(&LOOKUPFIELD);
using InitLookupFn = decltype(&InitLookup);
using LookupVersionFn = decltype(&LookupVersion);
using LookupButtonFn = decltype(&LookupButton);
using HideLookupButtonFn = decltype(&HideLookupButton);

bool registered(const std::string& name) {
    const auto& modules = standin::registeredModules();
    return std::find(modules.begin(), modules.end(), name) != modules.end();
}

TEST(SharedObject, RegistersFindsEntryPointsCompletesAKeyAndDeregisters) {
    standin::resetHost();
    const int initsBefore = standin::initCalls();
    ASSERT_FALSE(registered("lookup"));

    void* library = dlopen(LOOKUP_SHARED_OBJECT_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    EXPECT_TRUE(registered("lookup"));
    EXPECT_EQ(standin::initCalls(), initsBefore + 1);

    auto lookupField = reinterpret_cast<LookupFieldFn>(dlvsym(library, "LOOKUPFIELD", "FPURUPUBFBKPUOSBOULOS"));
    auto initLookup = reinterpret_cast<InitLookupFn>(dlvsym(library, "InitLookup", "FUl"));
    auto lookupVersion = reinterpret_cast<LookupVersionFn>(dlvsym(library, "LookupVersion", "F"));
    auto lookupButton = reinterpret_cast<LookupButtonFn>(dlsym(library, "LookupButton"));
    auto hideLookupButton = reinterpret_cast<HideLookupButtonFn>(dlsym(library, "HideLookupButton"));
    ASSERT_NE(lookupField, nullptr);
    ASSERT_NE(initLookup, nullptr);
    ASSERT_NE(lookupVersion, nullptr);
    ASSERT_NE(lookupButton, nullptr);
    ASSERT_NE(hideLookupButton, nullptr);
    // Only the versioned names are there.
    EXPECT_EQ(dlsym(library, "LOOKUPFIELD"), nullptr);

    EXPECT_STREQ(lookupVersion(), "4.1");
    initLookup(0x20);  // alert with the hand sound on a miss

    // A file of two names and an entry bound to its key field.
    KeyedFile people("people");
    const size_t name = people.addField("name", BoundValue::makeString(10));
    FileKey* byName = people.addKey("byname", name, false);
    for (const char* value : {"SMITH", "SMITHERS"}) {
        people.field(name).assignText(value);
        people.appendBuffer();
    }
    people.clearBuffer();
    BoundValue entryText = BoundValue::makeString(10);

    standin::Host& host = standin::host();
    standin::Control& entry = host.addEntry(1, &entryText);
    entry.onEvent = [&](int32_t, int32_t) {
        lookupField(&entryText, &people.field(name), nullptr, &people, byName, nullptr, nullptr, 0, nullptr,
                    nullptr);
    };
    host.moveFocus(1);
    host.settle();

    host.typeByte('S');
    host.settle();
    EXPECT_EQ(host.control(1)->screen, "SMITH");
    EXPECT_EQ(host.control(1)->selStart, 2);
    EXPECT_EQ(host.control(1)->selEnd, 5);

    host.typeByte('X');  // nothing begins with SX: rejected with the alert
    host.settle();
    EXPECT_EQ(host.control(1)->screen, "SMITH");
    EXPECT_EQ(host.control(1)->selStart, 2);
    ASSERT_FALSE(host.log.empty());
    EXPECT_EQ(host.log.back(), standin::LogEntry(standin::logged::Beep{16}));

    ASSERT_EQ(dlclose(library), 0);
    EXPECT_FALSE(registered("lookup"));
    standin::resetHost();
}

}  // namespace
