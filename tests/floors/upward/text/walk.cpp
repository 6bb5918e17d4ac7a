// A text file that reaches up to an editing command.
#include "edit/motion.h"
