#include "engine/file_builder.h"

#include "engine/csv_loader.h"
#include "engine/line_error.h"
#include "engine/values.h"

namespace engine {
namespace {

void fill(KeyedFile& file, const FileDecl& decl, const std::string& descriptionPath, ValueLosses& losses) {
    for (const RecordSource& source : decl.records) {
        if (source.csvPath) {
            try {
                loadCsvInto(*source.csvPath, file, {}, &losses);
            } catch (const CsvUnreadable& e) {
                throw LineError(descriptionPath, source.line, e.what());
            }
            continue;
        }
        for (size_t i = 0; i < source.values.size(); ++i) {
            const Literal& value = source.values[i];
            assignLiteral(file.field(i), value);
            losses.checkWritten(descriptionPath, source.line, i + 1, decl.fields[i].name,
                                value.isText ? value.text : std::to_string(value.number), file.field(i));
        }
        file.appendBuffer();
    }
    file.finishFilling();
}

// The line a store's complaint is about: the field's or key's, else the file's.
int lineOf(const standin::StoreError& e, const FileDecl& decl) {
    if (e.part == standin::StoreError::Part::Field && e.index < decl.fields.size()) return decl.fields[e.index].line;
    if (e.part == standin::StoreError::Part::Key && e.index < decl.keys.size()) return decl.keys[e.index].line;
    return decl.line;
}

}  // namespace

std::shared_ptr<KeyedFile> buildFile(const FileDecl& decl, const std::string& descriptionPath,
                                     const StoreChoice& choice, standin::FormStores& stores, ValueLosses& losses) {
    auto file = std::make_shared<KeyedFile>(decl.name);
    for (const FieldDecl& field : decl.fields) file->addField(field.name, makeValue(field.declared));
    for (const KeyDecl& key : decl.keys) file->addKey(key.name, key.field, key.nocase);

    const std::string& table = decl.storage.table;
    try {
        if (const standin::StoreKind* store = decl.storage.store) {
            if (decl.records.empty()) {
                store->open(*file, decl.storage.location, table, stores);
            } else {
                // A file declared with records owns its table: made anew from them.
                standin::writingOf(*store).create(*file, decl.storage.location, table, true, stores);
                fill(*file, decl, descriptionPath, losses);
            }
        } else {
            if (choice.scratch != nullptr) choice.scratch->create(*file, table, stores);
            fill(*file, decl, descriptionPath, losses);
        }
    } catch (const standin::StoreError& e) {
        throw LineError(descriptionPath, lineOf(e, decl), e.what());
    }
    // A form starts with blank record buffers, not with whatever record was
    // added last, so that entries on file fields start out empty.
    file->clearBuffer();
    return file;
}

}  // namespace engine
