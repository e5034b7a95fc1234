#include "front/qt/data_file.h"
#include "front/qt/pick_source.h"
#include "front/core/browse_window.h"
#include "front/qt/host_text.h"

namespace lookupfield::qt {

QString PickRequest::current() const { return gui::plainText(source_->current); }

QStringList PickRequest::fieldNames() const {
    return source_->file != nullptr ? detail::fieldNamesOf(*source_->file) : QStringList();
}

QList<PickRecord> PickRequest::records(const QString& from, int count) const {
    QList<PickRecord> records;
    if (source_->file == nullptr || count <= 0) return records;
    front::BrowseWindow window(*source_->file, source_->key);
    const size_t first = window.openOn(detail::hostBytes(from), 0);
    if (window.size() == 0) return records;
    window.shrink(true, first);
    window.grow(true, static_cast<size_t>(count) - 1);
    for (size_t row = 0; row < window.size() && static_cast<int>(row) < count; ++row) {
        PickRecord record;
        record.id = window.record(row);
        for (size_t field = 0; field < source_->file->fieldCount(); ++field) {
            record.values << gui::plainText(window.value(row, field));
        }
        records.push_back(record);
    }
    return records;
}

}  // namespace lookupfield::qt
