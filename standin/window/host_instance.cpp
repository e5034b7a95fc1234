// The process's one host, made on first use so that the runtime's operations
// work whenever they are called, even before the application sets up a form,
// and kept to the very end so that they still work from a module's destructor.
#include <memory>

#include "standin/window/host_model.h"

namespace standin {
namespace {

std::unique_ptr<Host>& instance() {
    static auto* current = new std::unique_ptr<Host>(std::make_unique<Host>());
    return *current;
}

// Every runtime operation asks for the host, so it is kept at hand.
Host* current = nullptr;

}  // namespace

Host& host() {
    if (current == nullptr) {
        current = instance().get();
    }
    return *current;
}

void resetHost() {
    instance() = std::make_unique<Host>();
    current = instance().get();
}

}  // namespace standin
