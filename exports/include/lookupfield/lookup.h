/* The lookup library for a host application: its entry points and option
   bits (C99 or later, or C++), as <lookupfield/lookup.h>. */
#ifndef LOOKUPFIELD_LOOKUP_H
#define LOOKUPFIELD_LOOKUP_H
#include "../../lookup.h"
#endif
