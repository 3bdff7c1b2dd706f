/**
 * Staff PIN sessions through the real supabase-js client, as the till calls them: set-up,
 * unlock, wrong PINs and throttling, locking, people and their access, owner PIN reset
 * and device sign-out.
 */
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { randomUUID } from 'node:crypto';
import { startServer, type Account, type TestServer } from './harness';

let server: TestServer;
beforeAll(async () => {
  server = await startServer();
});
afterAll(() => server.stop());

interface StaffSession {
  ok: true;
  token: string;
  id: string;
  name: string;
  owner: boolean;
  permissions: string[];
  store_id: string | null;
  expires_at: string;
}

async function newBusiness(pin = '1234'): Promise<Account> {
  const account = await server.newAccount();
  const { data, error } = await account.client.rpc('setup_business', {
    p_name: 'Mphatso Hardware',
    p_currency: 'MWK',
    p_store_name: 'Main store',
    p_store_type: 'direct',
    p_owner_name: 'Mphatso',
    p_pin: pin,
    p_payment_methods: ['cash'],
  });
  expect(error).toBeNull();
  expect(data).toHaveProperty('business_id');
  return account;
}

async function unlock(account: Account, pin: string, device: string) {
  return account.client.rpc('unlock_with_pin', { p_pin: pin, p_device_id: device });
}

async function unlocked(account: Account, pin: string, device: string): Promise<StaffSession> {
  const { data, error } = await unlock(account, pin, device);
  expect(error).toBeNull();
  expect(data.ok).toBe(true);
  return data as StaffSession;
}

function staffCall(
  account: Account,
  session: StaffSession,
  name: string,
  args: Record<string, unknown> = {},
) {
  return account.client.rpc(name, { p_token: session.token, ...args });
}

describe('staff PIN sessions', () => {
  it('opens the till with the owner PIN', async () => {
    const account = await newBusiness('2580');
    const session = await unlocked(account, '2580', randomUUID());
    expect(session.owner).toBe(true);
    expect(session.name).toBe('Mphatso');
    expect(session.permissions).toHaveLength(12);
    expect(session.token).toMatch(/^[0-9a-f-]{36}$/);
    expect(Date.parse(session.expires_at) - Date.now()).toBeGreaterThan(11.9 * 3600_000);

    const again = await account.client.rpc('setup_business', {
      p_name: 'Second',
      p_currency: 'MWK',
      p_store_name: 'Main store',
      p_store_type: 'direct',
      p_owner_name: 'Mphatso',
      p_pin: '1111',
      p_payment_methods: ['cash'],
    });
    expect(again.error).toMatchObject({
      code: 'P0001',
      message: 'This account already has a business.',
    });
  });

  it('counts wrong PINs down, then throttles', async () => {
    const account = await newBusiness('1234');
    const device = randomUUID();
    for (const left of [4, 3, 2, 1]) {
      const { data, error } = await unlock(account, '9999', device);
      expect(error).toBeNull();
      expect(data).toEqual({ ok: false, attempts_left: left });
    }
    const blocked = await unlock(account, '9999', device);
    expect(blocked.data).toEqual({ ok: false, code: 'throttled', retry_after: 30 });
    const right = await unlock(account, '1234', device);
    expect(right.data).toMatchObject({ ok: false, code: 'throttled' });
  });

  it('answers "Locked" once the session is locked', async () => {
    const account = await newBusiness('1234');
    const session = await unlocked(account, '1234', randomUUID());
    const save = {
      p_id: null,
      p_name: 'Chisomo',
      p_permissions: ['sell'],
      p_pin: '4455',
      p_store: null,
      p_active: true,
    };

    const lock = await staffCall(account, session, 'lock_session');
    expect(lock.error).toBeNull();
    const refused = await staffCall(account, session, 'save_staff', save);
    expect(refused.error?.message).toContain('Locked');

    // The header alone, as the interface's request wrapper sends it, is refused alike.
    const viaHeader = await account.client
      .rpc('save_staff', save)
      .setHeader('x-tallo-session', session.token);
    expect(viaHeader.error?.message).toContain('Locked');
  });

  it('lets a new person unlock, and a change of their access ends their session', async () => {
    const account = await newBusiness('1234');
    const owner = await unlocked(account, '1234', randomUUID());
    const created = await staffCall(account, owner, 'save_staff', {
      p_id: null,
      p_name: 'Chisomo',
      p_permissions: ['sell', 'view_stock'],
      p_pin: '445566',
      p_store: null,
      p_active: true,
    });
    expect(created.error).toBeNull();
    const id = (created.data as { id: string }).id;

    const till = randomUUID();
    const chisomo = await unlocked(account, '445566', till);
    expect(chisomo).toMatchObject({
      id,
      name: 'Chisomo',
      owner: false,
      permissions: ['sell', 'view_stock'],
    });
    expect((await staffCall(account, chisomo, 'account_devices')).data).toEqual([]);

    const changed = await staffCall(account, owner, 'save_staff', {
      p_id: id,
      p_name: 'Chisomo',
      p_permissions: ['sell', 'view_stock', 'view_staff'],
      p_pin: null,
      p_store: null,
      p_active: true,
    });
    expect(changed.error).toBeNull();
    const after = await staffCall(account, chisomo, 'account_devices');
    expect(after.error?.message).toContain('Locked');

    const reopened = await unlocked(account, '445566', till);
    const devices = await staffCall(account, reopened, 'account_devices');
    expect(devices.error).toBeNull();
    expect(devices.data).toHaveLength(2);

    // Without staff access the write is refused as the till's "no access" case.
    const refused = await staffCall(account, reopened, 'save_staff', {
      p_id: null,
      p_name: 'Someone',
      p_permissions: ['sell'],
      p_pin: '778899',
      p_store: null,
      p_active: true,
    });
    expect(refused.error?.message).toContain('new row violates row-level security policy');
  });

  it('ends every till when the owner PIN is reset', async () => {
    const account = await newBusiness('1234');
    const tillA = await unlocked(account, '1234', randomUUID());
    const tillB = await unlocked(account, '1234', randomUUID());
    const reset = await account.client.rpc('reset_owner_pin', { p_pin: '86420' });
    expect(reset.error).toBeNull();
    for (const session of [tillA, tillB]) {
      const { error } = await staffCall(account, session, 'account_devices');
      expect(error?.message).toContain('Locked');
    }
    expect((await unlock(account, '1234', randomUUID())).data).toMatchObject({ ok: false });
    await unlocked(account, '86420', randomUUID());
  });

  it('signs a device out with lock_device', async () => {
    const account = await newBusiness('1234');
    const device = randomUUID();
    const session = await unlocked(account, '1234', device);
    const other = await unlocked(account, '1234', randomUUID());
    const { error } = await account.client.rpc('lock_device', { p_device_id: device });
    expect(error).toBeNull();
    expect((await staffCall(account, session, 'account_devices')).error?.message).toContain(
      'Locked',
    );
    expect((await staffCall(account, other, 'account_devices')).error).toBeNull();
  });

  it('answers PostgREST errors for unknown procedures and arguments', async () => {
    const account = await server.newAccount();
    const unknown = await account.client.rpc('no_such_procedure', { p_x: 1 });
    expect(unknown.status).toBe(404);
    expect(unknown.error).toMatchObject({ code: 'PGRST202' });
    const anonymous = await server
      .client()
      .rpc('unlock_with_pin', { p_pin: '1234', p_device_id: 'x' });
    expect(anonymous.status).toBe(401);
  });
});
