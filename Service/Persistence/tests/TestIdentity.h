#pragma once

// Throw-away signing identities for tests: a root of their own, an identity
// issued under it, and a self-signed stranger. Made once per test program.

#include <string>

struct TestIdentity
{
    std::string anchorDer;          // the root certificate, DER
    std::string identityPem;        // private key then certificate, issued under the root
    std::string strangerPem;        // private key then a self-signed certificate
    std::string certificateOnlyPem; // the identity's certificate without its key

    static const TestIdentity& Get();
};

// Installs the test root as the trust anchor while it lives.
class TestAnchorScope
{
public:
    TestAnchorScope();
    ~TestAnchorScope();
};
