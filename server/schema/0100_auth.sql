-- Accounts, sessions, refresh tokens and mailed one-time proofs of the auth service.
-- Times are microseconds since the Unix epoch; tokens are stored only as SHA-256 hashes.
CREATE TABLE auth_users (
  id TEXT PRIMARY KEY,
  email TEXT NOT NULL UNIQUE,
  encrypted_password TEXT,
  email_confirmed_at BIGINT,
  confirmation_sent_at BIGINT,
  recovery_sent_at BIGINT,
  last_sign_in_at BIGINT,
  last_mail_at BIGINT,
  banned_until BIGINT,
  user_meta TEXT NOT NULL DEFAULT '{}',
  identity_id TEXT NOT NULL,
  created_at BIGINT NOT NULL,
  updated_at BIGINT NOT NULL
);

CREATE TABLE auth_sessions (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES auth_users (id) ON DELETE CASCADE,
  method TEXT NOT NULL,
  created_at BIGINT NOT NULL,
  refreshed_at BIGINT NOT NULL
);
CREATE INDEX auth_sessions_user ON auth_sessions (user_id);

CREATE TABLE auth_refresh_tokens (
  token_hash TEXT PRIMARY KEY,
  session_id TEXT NOT NULL REFERENCES auth_sessions (id) ON DELETE CASCADE,
  parent_hash TEXT,
  revoked_at BIGINT,
  created_at BIGINT NOT NULL
);
CREATE INDEX auth_refresh_tokens_session ON auth_refresh_tokens (session_id);

CREATE TABLE auth_one_time_tokens (
  token_hash TEXT PRIMARY KEY,
  code_hash TEXT NOT NULL,
  user_id TEXT NOT NULL REFERENCES auth_users (id) ON DELETE CASCADE,
  kind TEXT NOT NULL,
  created_at BIGINT NOT NULL
);
CREATE INDEX auth_one_time_tokens_user ON auth_one_time_tokens (user_id, kind);
