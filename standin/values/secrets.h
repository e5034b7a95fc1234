// Messages never show a secret, whatever a text that holds one was taken
// for: a mistyped connection string read as a file's path, a host list, a
// scenario's word. Two shapes are hidden wherever they stand in a message:
// a URI's user-info (`scheme://user:password@`, `scheme:/user@`, or any
// `name:secret@` after a slash), written `***@`; and the value of a
// `password=` or `sslpassword=` keyword (any case, blanks around the `=`,
// quoted or not), written `***`, as are those of `passwd=` and `pwd=` (other
// drivers' keywords), of `password:` and `passwd:`, and of a `user=` whose
// value holds a colon (`user:password` given as the user name, or a URI's
// user-info with its colon written %3A). An e-mail address (`name@host`, no
// colon and no scheme before it) is left as it is.
#pragma once

#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

namespace standin {

std::string withoutSecrets(std::string_view text);

// A stream buffer in front of another that writes each line to it without
// secrets (a line is held until its end, a flush or the buffer's end).
class SecretsFilter final : public std::streambuf {
  public:
    explicit SecretsFilter(std::streambuf* out) : out_(out) {}
    ~SecretsFilter() override { sync(); }
    SecretsFilter(const SecretsFilter&) = delete;
    SecretsFilter& operator=(const SecretsFilter&) = delete;

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

  private:
    void emitLines();
    std::streambuf* out_;
    std::string pending_;
};

// Puts a SecretsFilter in front of the stream's buffer for the scope's life.
class FilteredStream {
  public:
    explicit FilteredStream(std::ostream& stream) : stream_(stream), filter_(stream.rdbuf()) {
        previous_ = stream_.rdbuf(&filter_);
    }
    ~FilteredStream() {
        stream_.flush();
        stream_.rdbuf(previous_);
    }
    FilteredStream(const FilteredStream&) = delete;
    FilteredStream& operator=(const FilteredStream&) = delete;

  private:
    std::ostream& stream_;
    SecretsFilter filter_;
    std::streambuf* previous_ = nullptr;
};

}  // namespace standin
