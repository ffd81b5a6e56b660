// The program's elevation sources for the document: readies libcurl (the first call, before
// other threads start) and installs the factory of the real sources, which lives until
// the program ends.
#pragma once

struct DocumentServices;

void InstallElevServers(DocumentServices& services);
