#include "picture_set.h"

PictureSet pictures;
