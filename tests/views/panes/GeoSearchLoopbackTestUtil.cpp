// The loopback server of the online tests, for the search pane's window against real
// requests: the same source, built into this binary too.
#include "online/LoopbackServerTestUtil.cpp"
