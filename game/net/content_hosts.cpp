/*
 * Hands each caller the same mutable object, created with its defaults on first use.
 */
#include "net/content_hosts.h"

ContentHosts& ContentHosts::current() {
  static ContentHosts hosts;
  return hosts;
}
