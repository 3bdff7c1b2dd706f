import { getRouteApi } from '@tanstack/react-router';
import { BusinessSetup } from '../setup/BusinessSetup';
import { PinLock } from '../../till/pos/PinLock';
import { PosProvider } from '../../till/pos/PosProvider';
import { usePos } from '../../till/pos/usePos';
import { useLocale } from '../i18n/useLocale';
import { FullScreenMessage } from './FullScreenMessage';
import { useOfflineRestore } from './useOfflineRestore';
import { Workspace } from './Workspace';

const signedInApp = getRouteApi('/signed-in/app');

/** The signed-in area: waits for the offline copy, then decides what the till shows. */
export function SignedInLayout() {
  const { t } = useLocale();
  const userId = signedInApp.useRouteContext({ select: (context) => context.user.id });
  const restored = useOfflineRestore();
  if (!restored) return <FullScreenMessage text={t('desktop.booting')} />;
  return (
    <PosProvider userId={userId}>
      <SignedInGate />
    </PosProvider>
  );
}

function SignedInGate() {
  const { t } = useLocale();
  const { business, staff } = usePos();
  if (business === undefined) return <FullScreenMessage text={t('common.loading')} />;
  if (business === null) return <BusinessSetup />;
  if (staff) return <Workspace />;
  return <PinLock />;
}
