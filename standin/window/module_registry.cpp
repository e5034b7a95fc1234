#include "standin/window/module_registry.h"

#include <algorithm>
#include <vector>

#include "standin/window/host_model.h"

namespace standin {
namespace {

// Made on first use, so that a module loaded during static initialisation
// finds it, and never destroyed, so that a module deregistering from its own
// destructor at exit still finds it.
std::vector<std::string>& modules() {
    static auto* list = new std::vector<std::string>;
    return *list;
}

int& initCount() {
    static int count = 0;
    return count;
}

}  // namespace

void recordModule(const std::string& name) { modules().push_back(name); }

void forgetModule(const std::string& name) {
    auto& list = modules();
    auto it = std::find(list.begin(), list.end(), name);
    if (it != list.end()) {
        list.erase(it);
    }
}

void countInitCall() { ++initCount(); }

const std::vector<std::string>& registeredModules() { return modules(); }

int initCalls() { return initCount(); }

}  // namespace standin
