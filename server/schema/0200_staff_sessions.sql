-- Staff sessions opened with a PIN on a till. The token itself is handed to the till
-- once; only its SHA-256 digest is kept. A session is live while ended_at is empty and
-- expires_at lies ahead.
CREATE TABLE staff_sessions (
  id TEXT PRIMARY KEY,
  business_id TEXT NOT NULL REFERENCES businesses (id),
  staff_id TEXT NOT NULL REFERENCES staff (id),
  device_id TEXT NOT NULL,
  token_digest TEXT NOT NULL UNIQUE,
  created_at TEXT NOT NULL,
  expires_at TEXT NOT NULL,
  ended_at TEXT,
  end_reason TEXT CHECK (end_reason IN
    ('lock', 'device_lock', 'revoked', 'access_changed', 'owner_pin_reset', 'replaced'))
);
CREATE INDEX staff_sessions_live_staff ON staff_sessions (business_id, staff_id)
  WHERE ended_at IS NULL;
CREATE INDEX staff_sessions_live_device ON staff_sessions (business_id, device_id)
  WHERE ended_at IS NULL;
CREATE INDEX staff_sessions_expiry ON staff_sessions (business_id, expires_at);
