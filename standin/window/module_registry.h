// Loaded modules as the runtime knows them. Kept apart from the host: a
// module registers when it is loaded, long before (and regardless of) any
// host being set up or reset.
#pragma once

#include <string>

namespace standin {

void recordModule(const std::string& name);
void forgetModule(const std::string& name);
void countInitCall();

}  // namespace standin
