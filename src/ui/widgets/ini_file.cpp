#include "ui/widgets/ini_file.h"
