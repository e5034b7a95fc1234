// The form a description gives, built on the stand-in host: its keyed files
// and host variables, its controls wired to the library's entry points, and
// the answers waiting for the select procedure. perform.h drives it, input
// by input, whether the inputs come from a scenario or a person.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "engine/form_description.h"
#include "engine/select_procedure.h"
#include "engine/store_choice.h"
#include "engine/value_losses.h"
#include "standin/values/bound_value.h"
#include "standin/keyed/keyed_file.h"

namespace engine {

class Form {
  public:
    // Builds on standin::host(), which should be fresh: each file on the
    // store its declaration (or `choice`, for plain files) names, filled from
    // its records. Throws LineError when a file cannot be made.
    explicit Form(const FormDescription& description, const StoreChoice& choice = {});
    // The host's controls point into the form, so the host goes with it.
    ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    const FormDescription& description() const { return description_; }
    // The values of the files' CSV files that could not be stored as
    // written, as warnings to show before the form starts.
    std::vector<std::string> loadWarnings() const { return losses_.warnings(); }
    BoundValue& value(const ValueRef& ref);
    KeyedFile& file(size_t index) { return *files_[index]; }
    const KeyedFile& file(size_t index) const { return *files_[index]; }
    size_t fileCount() const { return files_.size(); }
    bool isLookupEntry(int16_t control) const { return lookupEntries_.contains(control); }
    // The form waits for the user: no file holds anything a writer elsewhere
    // would wait for.
    void idle();
    void queueAnswer(SelectAnswer answer) { answers_.push_back(answer); }
    // From now on the select procedure shows this pick list instead of
    // taking queued answers.
    void usePickList(PickList pickList) { pickList_ = std::move(pickList); }
    // While answers are taken, `watch` is told of each pick that finds none.
    void watchUnansweredPicks(UnansweredPick watch) { unanswered_ = std::move(watch); }

  private:
    void addControl(const ControlDecl& decl);
    BoundValue* optionalValue(const ValueRef& ref);
    FileKey* key(size_t file, size_t index) const { return files_[file]->keys[index].get(); }
    // The key a pick list for button `button` over file `file` follows.
    FileKey* pickListKey(int16_t button, int16_t entry, size_t file) const;

    const FormDescription& description_;
    standin::FormStores stores_;
    ValueLosses losses_;
    std::vector<std::shared_ptr<KeyedFile>> files_;
    std::vector<std::unique_ptr<BoundValue>> variables_;  // controls hold their addresses
    std::set<int16_t> lookupEntries_;
    std::deque<SelectAnswer> answers_;
    PickList pickList_;  // empty in `run`
    UnansweredPick unanswered_;
};

}  // namespace engine
