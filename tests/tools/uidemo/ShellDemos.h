// uidemo's windows of the shell: the main frame, the help window, the About box and the
// splash, each shown alone (and grabbed to a PNG when asked).
#pragma once

#include <string>

namespace uidemo {

enum class ShellDemo { Frame, Help, About, Splash };

// Shows the window; with `grabFile` grabs it once it has painted and returns. Returns the
// exit code.
int RunShellDemo(ShellDemo demo, const std::string& topic, const std::string& grabFile);

} // namespace uidemo
