// The parser's working state, shared by the files that read declarations and
// steps: the names declared so far, the controls, the file that `field`,
// `key`, `record` and `load` lines belong to.
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "sim/scenario/scenario.h"
#include "sim/scenario/scenario_words.h"

namespace sim::parsing {

// Something wrong with the line being read; the parser adds where.
class LineError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The arguments of one line, taken in turn. Running out, or having some
// left at the end, is answered with the command's usage.
class Args {
  public:
    // Between `fewest` and `most` arguments, or the usage is the answer.
    Args(const std::vector<Word>& words, std::string usage, size_t fewest, size_t most);

    const Word& next();
    bool more() const { return pos_ < words_.size(); }
    std::vector<Word> rest();
    void done() const;
    [[noreturn]] void usageError() const;

  private:
    const std::vector<Word>& words_;
    std::string usage_;
    size_t pos_ = 1;  // words_[0] is the command
};

struct NameEntry {
    enum class Kind { File, Field, Key, Variable } kind = Kind::Variable;
    size_t file = 0;   // fields and keys: their file
    size_t index = 0;  // within the file for fields and keys
    int line = 0;      // where it is declared
};

// How a word looks in a message: a quoted text quoted, a bare word as it is.
std::string shownWord(const Word& word);
bool isOmitted(const Word& word);
int64_t numberArg(const Word& word, const char* role, int64_t lowest, int64_t highest);
std::string textArg(const Word& word, const char* role);
// A quoted text or a number.
Literal literalArg(const Word& word, const char* role);

class ScenarioParser {
  public:
    explicit ScenarioParser(std::string path);
    Scenario parse(std::string_view content);
    void defaultCharset(standin::Charset charset) { scenario_.charset = charset; }

  private:
    void parseLine(const std::vector<Word>& words);

    // Declarations.
    void charsetLine(const std::vector<Word>& words);
    void fileLine(const std::vector<Word>& words);
    void fieldLine(const std::vector<Word>& words);
    void keyLine(const std::vector<Word>& words);
    void recordLine(const std::vector<Word>& words);
    void loadLine(const std::vector<Word>& words);
    void varLine(const std::vector<Word>& words);
    void entryLine(const std::vector<Word>& words);
    void buttonLine(const std::vector<Word>& words);
    void lookupFieldLine(const std::vector<Word>& words);
    void lookupButtonLine(const std::vector<Word>& words);
    void captionLine(const std::vector<Word>& words);
    void hideButtonLine(const std::vector<Word>& words);
    // Warns about a lookup field whose every key would miss.
    void checkLookupField(const LookupFieldDecl& lookup);
    void warn(const std::string& message);

    // Steps.
    void initLine(const std::vector<Word>& words);
    void focusLine(const std::vector<Word>& words);
    void typeLine(const std::vector<Word>& words);
    void pressLine(const std::vector<Word>& words);
    void clickLine(const std::vector<Word>& words, bool doubleClick);
    void acceptLine(const std::vector<Word>& words);
    void screenLine(const std::vector<Word>& words);
    void callLine(const std::vector<Word>& words);
    void setLine(const std::vector<Word>& words);
    void answerLine(const std::vector<Word>& words);
    void showLine(const std::vector<Word>& words);
    void expectLine(const std::vector<Word>& words, std::string_view written);
    // Reads what `show` and `expect` name.
    ShowItem showItem(Args& args);
    void addAction(Action action);

    // Names and controls.
    void declare(const Word& word, NameEntry entry);
    // What a declared name is, for messages: "a variable", "a field of file f".
    std::string described(const NameEntry& entry) const;
    const NameEntry& lookUp(const Word& word, const char* role);
    ValueRef valueRef(const Word& word, const char* role);
    ValueRef optionalValueRef(const Word& word, const char* role);
    size_t fileRef(const Word& word, const char* role);
    ValueRef fieldOf(const Word& word, size_t file, const char* role);
    size_t keyOf(const Word& word, size_t file, const char* role);
    DeclaredType declaredType(Args& args);
    int16_t newControl(const Word& word, standin::ControlKind kind);
    int16_t declaredControl(const Word& word, std::optional<standin::ControlKind> kind);
    size_t currentFile(const char* command);

    std::string path_;
    std::string folder_;  // where `load` paths start from
    Scenario scenario_;
    std::map<std::string, NameEntry> names_;
    struct DeclaredControl {
        standin::ControlKind kind;
        int line;  // where it is declared
    };
    std::map<int16_t, DeclaredControl> controls_;
    std::optional<size_t> currentFile_;
    std::optional<int> charsetLine_;  // where a `charset` line stands
    std::vector<bool> fileHasRecords_;
    std::string_view currentLineText_;
    int line_ = 0;
};

}  // namespace sim::parsing
