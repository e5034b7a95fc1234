// lookup-sim's select-from-list procedure for `run`: instead of showing a
// list it takes the next answer the scenario queued.
#pragma once

#include <cstdint>
#include <deque>

#include "standin/bound_value.h"
#include "standin/keyed_file.h"

namespace sim {

struct SelectAnswer {
    bool choose = false;  // choose: response 1; cancel: response 2
    int64_t record = 0;   // read into the select file's buffer either way
};

// What the procedure works on while one lookup button runs it.
struct SelectContext {
    KeyedFile* file = nullptr;
    BoundValue* request = nullptr;
    BoundValue* response = nullptr;
    std::deque<SelectAnswer>* answers = nullptr;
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

}  // namespace sim
