#include "results/results_file.h"
