/*
 * Defines the one program-wide table store, with its counts starting at 0.
 */
#include "core/declaraties.h"

Declaraties declaraties;
