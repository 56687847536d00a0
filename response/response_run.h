#pragma once

#include "response/response_request.h"

// Computes the request's response and writes its outputs; nothing named is left behind
// unless the whole run succeeds. Throws OutputError when an output cannot be written.
void runResponse(const ResponseRequest& request);
