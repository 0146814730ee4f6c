// Winsock for the agent and its peers: one place that sizes the socket sets
// before the header is read, alike in every module (the receiver needs no set:
// it waits on its completion port).
#pragma once
#ifndef FD_SETSIZE
#define FD_SETSIZE 512
#endif
#include <winsock2.h>
#include <ws2tcpip.h>
