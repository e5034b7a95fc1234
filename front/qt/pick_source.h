// What stands behind an application's own pick list: the select file and
// key the library's button runs the pick on, read through the windowed
// browse the default dialog reads through too.
#pragma once

#include <string>

#include "engine/select_procedure.h"
#include "lookupfield/qt/lookup_data.h"

namespace lookupfield::qt {

struct PickRequest::Source {
    explicit Source(const engine::PickRequest& request)
        : file(request.file), key(request.key), current(request.current) {}
    KeyedFile* file = nullptr;  // null once the pick is over
    FileKey* key = nullptr;
    std::string current;
};

}  // namespace lookupfield::qt
