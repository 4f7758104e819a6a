#include "DescGrammar.hpp"
