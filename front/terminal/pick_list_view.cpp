#include "front/terminal/pick_list_view.h"

#include <curses.h>

#include <algorithm>
#include <cwchar>
#include <vector>

#include "front/terminal/input.h"
#include "front/core/pick_list_model.h"
#include "front/terminal/screen_text.h"

namespace front::terminal {
namespace {

constexpr int kFrame = 2;
constexpr int kColumnGap = 2;
constexpr int kMostColumnsShown = 60;
// The footer's hints, longest first: a list too narrow for one shows the
// next, so that "type to find" and the record count stay in sight.
constexpr const wchar_t* kFooterHints[] = {
    L" Enter chooses  Esc cancels  type to find ",
    L" Esc cancels  type to find ",
    L" type to find ",
};
// Cells of the bottom edge besides the footer and the count: the corners
// and the rule before, between and after them.
constexpr int kFooterEdges = 6;

// The most a value of this field shows: a string's declared width, a
// long's or a real's longest text.
size_t widestText(const standin::FieldSpec& field) {
    switch (field.type) {
        case standin::ValueType::String: return field.width;
        case standin::ValueType::Long: return 11;
        case standin::ValueType::Real: return 23;
    }
    return 0;
}

// The rows the list may show on this screen: the tallest frame less its
// edges and the header.
int mostListRows() { return std::max(5, LINES - 4) - kFrame - 1; }

std::wstring countText(std::optional<uint32_t> records) {
    const std::u32string text = recordCountText(records);
    return L" " + std::wstring(text.begin(), text.end()) + L" ";
}

class PickListWindow {
  public:
    PickListWindow(const engine::PickRequest& request, const PickListStyle& style)
        : request_(request),
          style_(style),
          model_(*request.file, request.key, request.current, static_cast<size_t>(mostListRows())) {
        const std::vector<size_t>& order = model_.columns();
        // A short file's columns are as wide as its widest values, all read
        // to open it; a longer one's as wide as its fields, so that no
        // row beyond the ones shown is read to measure them.
        const bool measured = model_.holdsWholeFile();
        for (size_t field : order) {
            size_t widest = request.file->fieldName(field).size();
            if (!measured) widest = std::max(widest, widestText(request.file->schema().fields[field]));
            for (size_t row = 0; measured && row < model_.size(); ++row) {
                widest = std::max(widest, model_.value(row, field).size());
            }
            widths_.push_back(static_cast<int>(std::min<size_t>(widest, kMostColumnsShown)));
        }
        // Asked once: a database counts its rows to tell.
        count_ = countText(model_.recordCount());
    }
    ~PickListWindow() {
        if (window_ != nullptr) delwin(window_);
    }
    PickListWindow(const PickListWindow&) = delete;
    PickListWindow& operator=(const PickListWindow&) = delete;

    std::optional<uint32_t> run() {
        for (;;) {
            draw();
            // The person takes their time: the file holds nothing meanwhile.
            model_.letGo();
            Input input = readInput(style_.altDownCode);
            switch (input.kind) {
                case InputKind::Enter:
                    if (!model_.empty()) return model_.record(model_.selected());
                    break;
                case InputKind::Escape:
                    return std::nullopt;
                case InputKind::Quit:
                    // Cancels the list; the demo ends once its action is over.
                    if (style_.quitAsked) style_.quitAsked();
                    return std::nullopt;
                case InputKind::PageUp: model_.movePage(false); break;
                case InputKind::PageDown: model_.movePage(true); break;
                case InputKind::Key: key(input.key); break;
                case InputKind::Character: character(input.character); break;
                case InputKind::Click:
                case InputKind::DoubleClick:
                    if (auto chosen = click(input)) return chosen;
                    break;
                case InputKind::Resize:
                    if (style_.redrawBelow) style_.redrawBelow();
                    break;
                default: break;
            }
        }
    }

  private:
    int listRows() const { return std::max(1, height_ - kFrame - 1); }  // less the header

    void key(standin::NamedKey key) {
        using standin::NamedKey;
        switch (key) {
            case NamedKey::Up: model_.moveBy(-1); break;
            case NamedKey::Down: model_.moveBy(1); break;
            case NamedKey::Home: model_.moveToEnd(false); break;
            case NamedKey::End: model_.moveToEnd(true); break;
            case NamedKey::Backspace: model_.eraseTyped(); break;
            default: break;
        }
    }

    void character(char32_t c) {
        if (!model_.type(c)) beep();
    }

    std::optional<uint32_t> click(const Input& input) {
        int row = input.row - top_ - 2;
        if (row < 0 || row >= listRows() || input.column < left_ || input.column >= left_ + width_) {
            return std::nullopt;
        }
        size_t index = model_.top() + static_cast<size_t>(row);
        if (index >= model_.size()) return std::nullopt;
        model_.select(index);
        if (input.kind == InputKind::DoubleClick) return model_.record(model_.selected());
        return std::nullopt;
    }

    std::wstring rowText(size_t row) const {
        std::wstring line;
        const std::vector<size_t>& order = model_.columns();
        for (size_t i = 0; i < order.size(); ++i) {
            std::wstring cell = screenText(model_.value(row, order[i]), style_.utf8);
            cell = fitCells(cell, static_cast<size_t>(widths_[i]));
            if (i > 0) line += std::wstring(kColumnGap, L' ');
            line += cell;
        }
        return line;
    }

    std::wstring headerText() const {
        std::wstring line;
        const std::vector<size_t>& order = model_.columns();
        for (size_t i = 0; i < order.size(); ++i) {
            std::wstring cell = screenText(request_.file->fieldName(order[i]), style_.utf8);
            cell = fitCells(cell, static_cast<size_t>(widths_[i]));
            if (i > 0) line += std::wstring(kColumnGap, L' ');
            line += cell;
        }
        return line;
    }

    // The count stands at the right end of the bottom edge, clear of the
    // footer; where it would touch it, it is left out.
    bool footerFits(const std::wstring& footer, int countCells) const {
        return width_ - 2 - countCells > static_cast<int>(footer.size()) + 2;
    }

    void place() {
        int wanted = kFrame + 2;
        for (int w : widths_) wanted += w + kColumnGap;
        // However narrow the records, the footer's hints and the record count fit.
        wanted = std::max(wanted, static_cast<int>(std::wcslen(kFooterHints[0]) + count_.size()) + kFooterEdges);
        width_ = std::clamp(wanted, 20, std::max(20, COLS - 4));
        // A file shorter than the screen gets a list as tall as its records.
        const int tallest = std::max(5, LINES - 4);
        height_ = model_.holdsWholeFile() ? std::clamp(static_cast<int>(model_.size()) + kFrame + 1, 5, tallest)
                                          : tallest;
        model_.setViewRows(static_cast<size_t>(listRows()));
        top_ = std::max(0, (LINES - height_) / 2);
        left_ = std::max(0, (COLS - width_) / 2);
        // A new screen size, or a list that came to hold its whole file
        // (or no longer does) and so changed its height.
        if (window_ == nullptr || placedRows_ != LINES || placedColumns_ != COLS || placedHeight_ != height_) {
            if (window_ != nullptr) {
                delwin(window_);
                touchwin(stdscr);  // what the old list covered shows again
            }
            window_ = newwin(height_, width_, top_, left_);
            keypad(window_, TRUE);
            placedRows_ = LINES;
            placedColumns_ = COLS;
            placedHeight_ = height_;
        }
    }

    void putLine(int row, const std::wstring& text, attr_t attributes) {
        std::wstring line = text;
        line = fitCells(line, static_cast<size_t>(std::max(0, width_ - 2)));
        wattr_set(window_, attributes, 0, nullptr);
        mvwaddnwstr(window_, row, 1, line.c_str(), static_cast<int>(line.size()));
        wattr_set(window_, A_NORMAL, 0, nullptr);
    }

    void draw() {
        place();
        if (window_ == nullptr) return;
        werase(window_);
        if (style_.utf8) {
            box(window_, 0, 0);
        } else {
            // Line drawing characters do not survive every terminal outside UTF-8.
            wborder(window_, '|', '|', '-', '-', '+', '+', '+', '+');
        }
        std::wstring title = L" Choose from " + screenText(request_.file->declaredName(), style_.utf8) + L" ";
        mvwaddnwstr(window_, 0, 2, title.c_str(), std::min<int>(width_ - 4, static_cast<int>(title.size())));
        putLine(1, headerText(), A_BOLD | A_UNDERLINE);

        const size_t rows = static_cast<size_t>(listRows());
        const size_t selected = model_.selected();
        const size_t top = model_.top();
        for (size_t i = 0; i < rows && top + i < model_.size(); ++i) {
            size_t row = top + i;
            // Marked as well as reversed, so that it shows without attributes.
            std::wstring mark = row != selected ? L" " : style_.utf8 ? L"\u25B6" : L">";
            putLine(2 + static_cast<int>(i), mark + rowText(row), row == selected ? A_REVERSE : A_NORMAL);
        }
        // A store that could not answer is not a file without records.
        const std::u32string unread = unreadNote(model_);
        if (model_.empty()) putLine(2, unread.empty() ? L" (no records)" : L" (" + std::wstring(unread.begin(), unread.end()) + L")", A_DIM);

        const int countCells = static_cast<int>(count_.size());
        std::wstring footer;
        for (const wchar_t* hint : kFooterHints) {
            footer = hint;
            if (footerFits(footer, countCells)) break;
        }
        // What was typed first; else, for a list that holds some records,
        // that the rest could not be read.
        std::u32string note = model_.findNote();
        if (note.empty() && !model_.empty()) note = unread;
        if (!note.empty()) footer = L" " + screenMessage(std::wstring(note.begin(), note.end()), style_.utf8) + L" ";
        mvwaddnwstr(window_, height_ - 1, 2, footer.c_str(), std::min<int>(width_ - 4, static_cast<int>(footer.size())));
        if (footerFits(footer, countCells)) {
            mvwaddnwstr(window_, height_ - 1, width_ - 2 - countCells, count_.c_str(), countCells);
        }
        curs_set(0);
        wnoutrefresh(stdscr);
        wnoutrefresh(window_);
        doupdate();
    }

    const engine::PickRequest& request_;
    const PickListStyle& style_;
    PickListModel model_;
    std::vector<int> widths_;
    std::wstring count_;
    WINDOW* window_ = nullptr;
    int width_ = 0, height_ = 0, top_ = 0, left_ = 0;
    int placedRows_ = 0, placedColumns_ = 0, placedHeight_ = 0;
};

}  // namespace

std::optional<uint32_t> runPickList(const engine::PickRequest& request, const PickListStyle& style) {
    PickListWindow window(request, style);
    return window.run();
}

}  // namespace front::terminal
