// The factory of the program's real elevation sources, made on first use and kept until the
// program ends. The application readies libcurl before any source is asked.
#pragma once

class IElevServerFactory;

IElevServerFactory* ProgramElevServers();
