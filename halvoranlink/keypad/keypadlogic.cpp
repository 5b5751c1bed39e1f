#include "halvoranlink/keypad/keypadlogic.h"

namespace halvoranlink {

void RunKeypadLogic() {}

}  // namespace halvoranlink
