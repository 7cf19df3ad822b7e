#pragma once
// A throw-away certificate authority for the local service's HTTPS side. Create makes a fresh
// key pair (EC P-256) and a self-signed CA certificate that lives only as long as the object;
// IssueServerCertificate signs a certificate for "localhost" and 127.0.0.1 with it. A client
// that trusts the CA file written by WriteCertificateFile accepts the local service, and no
// other authority's certificates are affected. Nothing here throws.
#include <filesystem>
#include <memory>
#include <string>

#include "openssl_owners.h"

namespace update_server {

// A server certificate and its private key.
struct ServerIdentity {
  CertificatePtr certificate;
  KeyPtr key;
};

class CertificateAuthority {
 public:
  // A new authority named `common_name`, or null when libcrypto fails.
  static std::unique_ptr<CertificateAuthority> Create(const std::string& common_name);

  CertificateAuthority(const CertificateAuthority&) = delete;
  CertificateAuthority& operator=(const CertificateAuthority&) = delete;

  // A certificate for DNS "localhost" and IP 127.0.0.1, for TLS servers only, signed by this
  // authority; empty members when libcrypto fails.
  ServerIdentity IssueServerCertificate() const;

  // The CA certificate in PEM form: the contents of a trusted-roots file.
  std::string CertificatePem() const;
  // Writes CertificatePem to `file` (replacing it); false when it cannot be written whole.
  bool WriteCertificateFile(const std::filesystem::path& file) const;

 private:
  CertificateAuthority(KeyPtr key, CertificatePtr certificate);

  KeyPtr key_;
  CertificatePtr certificate_;
};

}  // namespace update_server
