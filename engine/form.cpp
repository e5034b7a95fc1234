#include "engine/form.h"

#include "standin/values/charset.h"

#include <stdexcept>

#include "exports/lookup.h"
#include "engine/file_builder.h"
#include "engine/values.h"
#include "standin/window/host_model.h"

namespace engine {

Form::Form(const FormDescription& description, const StoreChoice& choice) : description_(description) {
    // Texts, keys and tables are in the form's character set from the first
    // file on; a form of the other set leaves it when it goes.
    standin::setProcessCharset(description.charset);
    // What a store shares among the form's files (one connection a
    // database) is the form's, whichever file opens it first.
    for (const auto& decl : description.files) {
        files_.push_back(buildFile(decl, description.path, choice, stores_, losses_));
    }
    for (const auto& decl : description.variables) {
        variables_.push_back(std::make_unique<BoundValue>(makeValue(decl.declared)));
    }
    for (const auto& decl : description.controls) addControl(decl);
}

Form::~Form() {
    standin::resetHost();
    standin::setProcessCharset(standin::Charset::Windows1252);
}

BoundValue& Form::value(const ValueRef& ref) {
    if (ref.kind == ValueRef::Kind::Variable) return *variables_[ref.index];
    if (ref.kind == ValueRef::Kind::Field) return files_[ref.file]->field(ref.index);
    throw std::logic_error("an omitted value has no bound value");
}

void Form::idle() {
    for (const auto& file : files_) file->idle();
}

BoundValue* Form::optionalValue(const ValueRef& ref) {
    return ref.omitted() ? nullptr : &value(ref);
}

FileKey* Form::pickListKey(int16_t button, int16_t entry, size_t file) const {
    // The key of the button's own lookup field: the entry it belongs to, or
    // else a field that names it as its button; else the file's first key.
    const LookupFieldDecl* byButton = nullptr;
    for (const auto& decl : description_.controls) {
        if (!decl.lookupField || decl.lookupField->file != file) continue;
        if (decl.number == entry) return key(file, decl.lookupField->key);
        if (!byButton && decl.lookupField->button == button) byButton = &*decl.lookupField;
    }
    if (byButton) return key(file, byButton->key);
    return files_[file]->keys.empty() ? nullptr : key(file, 0);
}

void Form::addControl(const ControlDecl& decl) {
    standin::Host& host = standin::host();
    if (decl.kind == standin::ControlKind::Button) {
        standin::Control& button = host.addButton(decl.number);
        if (!decl.lookupButton) return;
        const LookupButtonDecl& args = *decl.lookupButton;
        // Without ENTRY the library takes the control before the button.
        int16_t entryControl = args.entry ? *args.entry : static_cast<int16_t>(decl.number - 1);
        SelectContext context{files_[args.file].get(), &value(args.request), &value(args.response),
                              &answers_, &pickList_,
                              pickListKey(decl.number, entryControl, args.file), entryControl,
                              &unanswered_};
        BoundValue* source = optionalValue(args.source);
        BoundValue* target = optionalValue(args.target);
        std::optional<int16_t> entry = args.entry;
        button.onAccept = [context, source, target, entry]() {
            SelectContextScope scope(context);
            LookupButton(source, target, context.file, &runSelectProcedure, context.request,
                         context.response, entry ? &*entry : nullptr);
        };
        return;
    }

    standin::Control& entry = host.addEntry(decl.number, &value(decl.variable));
    if (!decl.lookupField) return;
    const LookupFieldDecl& args = *decl.lookupField;
    lookupEntries_.insert(decl.number);
    BoundValue* entryValue = optionalValue(args.entryValue);
    BoundValue* keyField = &value(args.keyField);
    BoundValue* relatedSource = optionalValue(args.relatedSource);
    KeyedFile* file = files_[args.file].get();
    FileKey* key = this->key(args.file, args.key);
    BoundValue* relatedTarget = optionalValue(args.relatedTarget);
    std::optional<std::string> fileText = args.fileText;
    std::optional<uint32_t> options = args.options;
    std::optional<int16_t> button = args.button;
    // The library reads the event and key code from the host itself.
    entry.onEvent = [=](int32_t, int32_t) {
        LOOKUPFIELD(entryValue, keyField, relatedSource, file, key, relatedTarget,
                    fileText ? fileText->data() : nullptr,
                    fileText ? static_cast<uint32_t>(fileText->size()) : 0,
                    options ? &*options : nullptr, button ? &*button : nullptr);
    };
}

}  // namespace engine
