/*
 * Serves an application's own pick list with the current text, the field names and batches of
 * records read from the select file. Each records call opens its own browse window, at an end of
 * the file or at a sought text, grows it and copies the rows into Qt values, so calls share no
 * position. Once the source's file is null, names and records come back empty, while the current
 * text is still answered.
 */
#include "front/core/browse_window.h"
#include "front/qt/data_file.h"
#include "front/qt/host_text.h"
#include "front/qt/pick_source.h"
#include "standin/keyed/sort_key.h"
#include "standin/values/charset.h"

namespace lookupfield::qt {

PickRequest::PickRequest(std::shared_ptr<Source> source) : source_(std::move(source)) {}

QString PickRequest::current() const { return front::qt::plainText(source_->current); }

QStringList PickRequest::fieldNames() const {
    return source_->file != nullptr ? detail::fieldNamesOf(*source_->file) : QStringList();
}

QList<PickRecord> PickRequest::records(const QString& from, int count) const {
    QList<PickRecord> records;
    KeyedFile* file = source_->file;
    FileKey* key = source_->key;
    if (file == nullptr || count <= 0) return records;
    front::BrowseWindow window(*file, key);
    const std::string wanted(standin::clipped(detail::hostBytes(from)));
    try {
        // Without a key there is no order to seek in, so the text is then ignored.
        if (wanted.empty() || key == nullptr) {
            window.openAtEnd(false, 0);
        } else {
            // The first record at or after the text in the key's order: the
            // text as the key's field would hold it, sorted as the key sorts.
            BoundValue asField = file->field(key->field);
            asField.assignText(wanted);
            std::string sought;
            standin::sortKeyOfValue(asField, key->nocase, file->schema().fields[key->field].width, sought);
            standin::StoreRow row = file->makeRow();
            // With keys Germany and Ghana, "gex" lands on Ghana; a text past the last key gives an
            // empty list.
            if (file->browseSeek(key, sought, true, row) != standin::StoreResult::Ok) return records;
            window.openOnRow(std::move(row), 0);
        }
        if (window.size() == 0) return records;
        // The opened row counts as the first, so a count of 3 grows by 2; the earlier check for
        // count <= 0 keeps this subtraction from wrapping.
        window.grow(true, static_cast<size_t>(count) - 1);
    } catch (const std::exception&) {
        return records;  // the store failed: the field says so itself
    }
    for (size_t row = 0; row < window.size() && static_cast<int>(row) < count; ++row) {
        QStringList values;
        for (size_t field = 0; field < file->fieldCount(); ++field) values << front::qt::plainText(window.value(row, field));
        records.push_back(PickRecord(window.record(row), values));
    }
    return records;
}

}  // namespace lookupfield::qt
