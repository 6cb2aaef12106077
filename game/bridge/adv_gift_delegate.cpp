/*
 * The destructor passes its own address, and AdvHelper drops its pointer if it matches.
 */
#include "bridge/adv_gift_delegate.h"

#include "bridge/adv_helper.h"

AdvGiftDelegate::~AdvGiftDelegate() { AdvHelper::forgetDelegate(this); }
