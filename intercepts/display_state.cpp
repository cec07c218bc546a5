/*
 * Defines the intercepts' shared state; readBackCounter starts at its reset value, 1.
 */
#include "intercepts/display_state.h"

DisplayState displayState = {0, 0, 1};
