#include "declaraties.h"

Declaraties declaraties;
