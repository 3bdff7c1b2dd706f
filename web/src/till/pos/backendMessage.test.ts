import { describe, expect, it } from 'vitest';
import { mapBackendMessage } from './backendMessage';

const NO_ACCESS = 'You do not have access to this data';
const GENERIC = 'Something went wrong. Please try again.';

describe('mapBackendMessage', () => {
  it.each([
    ['new row violates row-level security policy for table "sales"', NO_ACCESS],
    ['NEW ROW VIOLATES ROW-LEVEL SECURITY POLICY', NO_ACCESS],
    ['duplicate key value violates unique constraint "items_sku_key"', GENERIC],
    ['permission denied for table products', GENERIC],
    ['insert violates foreign key Constraint', GENERIC],
    ['function public.checkout_ref(uuid) does not exist', GENERIC],
    ['Function whatever with these arguments Does Not Exist', GENERIC],
    ['syntax error at or near "select"', GENERIC],
    ['new row for relation violates check', GENERIC],
    ['null value in column "name" violates not-null', GENERIC],
    ['could not read public.products', GENERIC],
    ['missing pg_catalog.pg_class entry', GENERIC],
    ['failed in extensions.uuid_generate', GENERIC],
    ['relation "sales" is busy', GENERIC],
    ['Column "qty" is wrong', GENERIC],
    ['x'.repeat(241), GENERIC],
    ['x'.repeat(240), 'x'.repeat(240)],
    ['Not enough stock of Sugar 1kg: 3 left', 'Not enough stock of Sugar 1kg: 3 left'],
    ['Our public. Website', 'Our public. Website'],
    ['The table is ready', 'The table is ready'],
  ])('%s', (message, shown) => {
    expect(mapBackendMessage(message)).toBe(shown);
  });
});
