import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { App } from './App';
import { createQueryClient } from './frame/router/queryClient';
import { createAppRouter } from './frame/router/router';
import { localeReady, readStoredLocale } from './frame/i18n/locale';
import { restorePersistedCaches } from './shell/restore';
import './index.css';

// Started before anything else; the signed-in layout waits for it before its first read.
void restorePersistedCaches();

const queryClient = createQueryClient();
const router = createAppRouter(queryClient);

// A Chichewa till fetches its texts before the first paint rather than flashing English.
void localeReady(readStoredLocale()).then(() => {
  createRoot(document.getElementById('root')!).render(
    <StrictMode>
      <App router={router} queryClient={queryClient} />
    </StrictMode>,
  );
});
