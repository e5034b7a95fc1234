// The form's select-from-list procedure. Without a pick list it takes the
// next answer queued (a scenario's `answer`) instead of showing a list; with
// one (a front end's) it shows it for the person to choose from.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "standin/values/bound_value.h"
#include "standin/keyed/keyed_file.h"

namespace engine {

struct SelectAnswer {
    bool choose = false;  // choose: response 1; cancel: response 2
    int64_t record = 0;   // read into the select file's buffer either way
};

// What a pick list shows: the select file in the order of `key` (record
// order when there is none), with the record `current` names picked out.
struct PickRequest {
    KeyedFile* file = nullptr;
    FileKey* key = nullptr;
    std::string current;  // the entry's text, clipped
};

// Shows the list; the chosen record, or nothing when the pick is cancelled.
using PickList = std::function<std::optional<uint32_t>(const PickRequest&)>;

// Told of a pick that found no queued answer (and so is cancelled), with
// the list it would have shown.
using UnansweredPick = std::function<void(const PickRequest&)>;

// What the procedure works on while one lookup button runs it.
struct SelectContext {
    KeyedFile* file = nullptr;
    BoundValue* request = nullptr;
    BoundValue* response = nullptr;
    std::deque<SelectAnswer>* answers = nullptr;
    // The pick list and what it needs; the answers are taken while the
    // pick list is empty.
    const PickList* pickList = nullptr;
    FileKey* key = nullptr;
    int16_t entry = 0;
    const UnansweredPick* unanswered = nullptr;
};

// The procedure handed to LookupButton. It has no arguments, so it finds its
// context through the process-wide one a SelectContextScope sets.
void runSelectProcedure();

// Makes `context` the procedure's context for as long as the scope lives.
class SelectContextScope {
  public:
    explicit SelectContextScope(const SelectContext& context);
    ~SelectContextScope();
    SelectContextScope(const SelectContextScope&) = delete;
    SelectContextScope& operator=(const SelectContextScope&) = delete;

  private:
    const SelectContext* previous_;
};

}  // namespace engine
