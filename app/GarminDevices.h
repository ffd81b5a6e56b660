// The factory of the program's real Garmin device connections, made on first use and kept
// until the program ends.
#pragma once

class IGarminDeviceFactory;

IGarminDeviceFactory* ProgramGarminDevices();
