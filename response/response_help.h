/*
 * Declares the description and the --help footer of rolldamp-response.
 */
#pragma once

#include <string>

extern const char* const kResponseDescription;
std::string responseHelpFooter();
