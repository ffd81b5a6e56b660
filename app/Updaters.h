// The factory of the program's self-updater, made on first use and kept until the program
// ends. The application readies libcurl before an updater is asked.
#pragma once

class IUpdaterFactory;

IUpdaterFactory* ProgramUpdaters();
