import { useContext } from 'react';
import { PosContext } from './PosContext';
import type { PosContextValue } from './types';

/** The till's business, stores, staff session and staff-session calls. */
export function usePos(): PosContextValue {
  const value = useContext(PosContext);
  if (!value) throw new Error('usePos outside provider');
  return value;
}
