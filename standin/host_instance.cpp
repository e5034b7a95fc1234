// The process's one host, made on first use so that the runtime's operations
// work whenever they are called, even before the application sets up a form,
// and kept to the very end so that they still work from a module's destructor.
#include <memory>

#include "standin/host_model.h"

namespace standin {
namespace {

std::unique_ptr<Host>& instance() {
    static auto* current = new std::unique_ptr<Host>(std::make_unique<Host>());
    return *current;
}

}  // namespace

Host& host() { return *instance(); }

void resetHost() { instance() = std::make_unique<Host>(); }

}  // namespace standin
