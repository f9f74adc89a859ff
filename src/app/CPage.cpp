#include "app/CPage.h"
