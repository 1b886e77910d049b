/*
 * Defines the one PictureSet, whose static storage starts all three handles at null.
 */
#include "media/picture_set.h"

PictureSet pictures;
