#pragma once
// The hook that a field write calls while the panel's network is online (the data model's).

#include "paneldata/nethook.h"

namespace halvoranlink {

using paneldata::NetEventHook;
using paneldata::NetEventHookIfOnline;

}  // namespace halvoranlink
